// Text of a list entry, held inside the entry: a name (36 columns), a number
// and a note as the program writes them (60) fit in place, so loading a list
// allocates nothing per entry. A longer text (a note from a hand-edited file,
// which is kept as read) goes to the heap.
#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace telorin {

class EntryText {
 public:
  static constexpr std::size_t kInPlace = 60;

  EntryText() noexcept = default;
  EntryText(std::string_view text) { Assign(text); }  // NOLINT(google-explicit-constructor)
  EntryText(const std::string& text) : EntryText(std::string_view(text)) {}  // NOLINT
  EntryText(const char* text) : EntryText(std::string_view(text)) {}         // NOLINT
  EntryText(const EntryText& other) { Assign(other.view()); }
  EntryText(EntryText&& other) noexcept { Take(other); }
  EntryText& operator=(const EntryText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  EntryText& operator=(EntryText&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }
  EntryText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  EntryText& operator=(const std::string& text) { return *this = std::string_view(text); }
  EntryText& operator=(const char* text) { return *this = std::string_view(text); }
  ~EntryText() = default;

  std::string_view view() const noexcept { return {data(), size_}; }
  operator std::string_view() const noexcept {
    return view();
  }  // NOLINT(google-explicit-constructor)
  // A copy, for the interfaces that take std::string.
  operator std::string() const {
    return std::string(view());
  }  // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }

  const char* data() const noexcept { return long_ ? long_.get() : inPlace_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  char operator[](std::size_t i) const noexcept { return data()[i]; }
  char back() const noexcept { return data()[size_ - 1]; }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size_; }
  std::string substr(std::size_t pos, std::size_t count = std::string_view::npos) const {
    return std::string(view().substr(pos, count));
  }
  std::size_t find(std::string_view what, std::size_t pos = 0) const noexcept {
    return view().find(what, pos);
  }
  std::size_t find(char what, std::size_t pos = 0) const noexcept { return view().find(what, pos); }
  std::size_t rfind(std::string_view what,
                    std::size_t pos = std::string_view::npos) const noexcept {
    return view().rfind(what, pos);
  }
  bool starts_with(std::string_view what) const noexcept { return view().starts_with(what); }
  bool starts_with(char what) const noexcept { return view().starts_with(what); }
  void clear() noexcept {
    long_.reset();
    size_ = 0;
  }

  friend bool operator==(const EntryText& a, const EntryText& b) noexcept {
    return a.view() == b.view();
  }
  // Any other text: one candidate, whichever side it stands on.
  template <typename Text>
    requires(!std::same_as<Text, EntryText> && std::convertible_to<const Text&, std::string_view>)
  friend bool operator==(const EntryText& a, const Text& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::string operator+(const EntryText& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
  }
  friend std::string operator+(std::string_view a, const EntryText& b) {
    std::string out(a);
    out += b.view();
    return out;
  }
  friend std::string& operator+=(std::string& out, const EntryText& text) {
    return out.append(text.view());
  }
  friend std::ostream& operator<<(std::ostream& out, const EntryText& text);

 private:
  void Assign(std::string_view text);
  void Take(EntryText& other) noexcept;

  std::unique_ptr<char[]> long_;  // the text when longer than kInPlace
  std::size_t size_ = 0;
  char inPlace_[kInPlace];  // the first size_ bytes are the text
};

}  // namespace telorin
