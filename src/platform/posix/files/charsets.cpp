// Character sets through iconv(3). The converter of the set last asked for
// is kept open: a file names the same set on line after line.
#include "platform/charsets.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <utility>

namespace telorin {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);  // what iconv_open fails with

class Converter {
 public:
  ~Converter() { Close(); }

  iconv_t For(const std::string& charset) {
    if (charset == charset_) return cd_;
    Close();
    charset_ = charset;
    // A name iconv takes as options ("X//TRANSLIT") is no set a file may name.
    cd_ = charset.find('/') != std::string::npos ? kNoConverter
                                                 : iconv_open("UTF-8", charset.c_str());
    return cd_;
  }

 private:
  void Close() {
    if (cd_ != kNoConverter) iconv_close(cd_);
    cd_ = kNoConverter;
    charset_.clear();
  }

  std::string charset_;
  iconv_t cd_ = kNoConverter;
};

}  // namespace

CharsetOutcome Utf8FromCharset(std::string_view bytes, const std::string& charset,
                               std::string& utf8) {
  static Converter converter;
  const iconv_t cd = converter.For(charset);
  if (cd == kNoConverter) return CharsetOutcome::kUnknownSet;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
      if (errno != E2BIG) return CharsetOutcome::kBadBytes;
      const std::size_t done = out.size() - toLeft;
      out.resize(out.size() * 2);
      to = out.data() + done;
      toLeft = out.size() - done;
    }
  }
  if (iconv(cd, nullptr, nullptr, &to, &toLeft) == static_cast<std::size_t>(-1)) {
    return CharsetOutcome::kBadBytes;
  }
  out.resize(out.size() - toLeft);
  utf8 = std::move(out);
  return CharsetOutcome::kConverted;
}

}  // namespace telorin
