# Helpers the tmux end-to-end scripts share; source it after setting `sock`
# (the tmux server's socket name) and `pane` (the session's name).
failures=0

t() { tmux -L "$sock" "$@"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { t capture-pane -p -t "$pane"; }

# Waits until the pane shows the text (fixed string), up to 10 s.
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "timed out waiting for: $1"
  screen | sed 's/^/  | /'
  return 1
}
