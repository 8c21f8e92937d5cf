# cmake -DCOMPILER=... -DSOURCE=... -DINCLUDE=... -DCASE=... -DREASON=<regex> -P expect_refused.cmake
# Compiles SOURCE with CASE defined (CASE empty: nothing defined). With no
# REASON the build must succeed; with one it must fail and its messages must
# match REASON, so that a failure for another cause does not count.
set(defines)
if(CASE)
  set(defines -D${CASE})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${COMPILER} -std=c++20 -fsyntax-only -I${INCLUDE}
          ${defines} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT REASON)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the correct calls did not build:\n${out}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${CASE} built; it must be refused")
endif()
if(NOT out MATCHES "${REASON}")
  message(FATAL_ERROR "${CASE} was refused, but not for \"${REASON}\":\n${out}")
endif()
message(STATUS "${CASE} refused: ${REASON}")
