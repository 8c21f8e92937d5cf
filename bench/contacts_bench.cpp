// telorin-lists reading address books as phones write them, as a separate
// process: wall time and peak memory (the child's maximum resident set) to
// import a 200 MB vCard file of 10,000 contacts with photos (--dry-run and a
// real import), and to read inputs shaped to make a careless reader slow
// (8 MB each, --dry-run). The files are made at run time in a temporary
// directory. Prints figures; asserts nothing.
// Usage: contacts_bench PATH-TO-telorin-lists
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"

namespace {

namespace fs = std::filesystem;


// A photo's base64 text of about `bytes` bytes.
std::string Base64(std::mt19937& rng, std::size_t bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out(bytes, 'A');
  for (char& c : out) c = alphabet[rng() % 64];
  return out;
}

std::string Folded(const std::string& line, std::size_t width, const char* lead) {
  std::string out;
  out.append(line, 0, width).append("\r\n");
  for (std::size_t at = width; at < line.size(); at += width) {
    out.append(lead).append(line, at, width).append("\r\n");
  }
  return out;
}

// 10,000 cards of about 20 KB each, mostly photo: 3.0 folded at 75, 2.1 with
// indented base64 lines ended by a blank line, 4.0 with a data: URI on one
// unfolded line.
void WritePhotoCards(const fs::path& path, std::mt19937& rng) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 10000; ++i) {
    const std::string name = "Contact " + std::to_string(i);
    const std::string number = "+1 555 " + std::to_string(1000000 + rng() % 9000000);
    const std::string photo = Base64(rng, 19800 + rng() % 400);
    switch (i % 3) {
      case 0:
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" << name << "\r\nTEL;TYPE=CELL:" << number
            << "\r\n"
            << Folded("PHOTO;ENCODING=b;TYPE=JPEG:" + photo, 75, " ") << "END:VCARD\r\n";
        break;
      case 1:
        out << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" << name << ";;;;\r\n"
            << Folded("PHOTO;ENCODING=BASE64;JPEG:" + photo, 76, "  ") << "\r\nTEL;HOME:" << number
            << "\r\nEND:VCARD\r\n";
        break;
      default:
        out << "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" << name << "\r\nPHOTO:data:image/jpeg;base64,"
            << photo << "\r\nTEL;VALUE=uri:tel:" << number << "\r\nEND:VCARD\r\n";
    }
  }
}

constexpr std::size_t kShapeBytes = 8 << 20;

// Pieces 0, 1, 2 ... until at least `bytes` are written; returns how many.
template <typename Piece>
int WriteUpTo(std::ofstream& out, std::size_t bytes, Piece piece) {
  std::size_t n = 0;
  int i = 0;
  for (; n < bytes; ++i) {
    const std::string text = piece(i);
    out << text;
    n += text.size();
  }
  return i;
}

// The shapes that made an earlier reader quadratic, each about 8 MB.
void WriteShapes(const fs::path& dir) {
  {
    // A line without a colon continued by " =" lines.
    std::ofstream out(dir / "no-colon.vcf", std::ios::binary);
    out << "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nTEL:1\r\nX-NOTHING\r\n";
    for (std::size_t n = 0; n < kShapeBytes; n += 4) out << " =\r\n";
    out << "END:VCARD\r\n";
  }
  {
    std::ofstream out(dir / "types.vcf", std::ios::binary);
    out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nTEL;TYPE=";
    WriteUpTo(out, kShapeBytes, [](int i) { return (i > 0 ? ",a" : "a") + std::to_string(i); });
    out << ":1\r\nEND:VCARD\r\n";
  }
  {
    std::ofstream out(dir / "labels.vcf", std::ios::binary);
    out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n";
    WriteUpTo(out, kShapeBytes, [](int i) {
      const std::string g = "item" + std::to_string(i);
      return g + ".TEL:" + std::to_string(i) + "\r\n" + g + ".X-ABLabel:L" + std::to_string(i) +
             "\r\n";
    });
    out << "END:VCARD\r\n";
  }
  {
    std::ofstream out(dir / "phone-columns.csv", std::ios::binary);
    out << "Name";
    const int columns = WriteUpTo(out, kShapeBytes,
                                  [](int i) { return ",Phone " + std::to_string(i) + " - Value"; });
    out << "\r\nAnn";
    for (int i = 0; i < columns; ++i) out << (i % 1000 == 0 ? ",1" : ",");
    out << "\r\n";
  }
}

double Megabytes(const fs::path& p) { return static_cast<double>(fs::file_size(p)) / 1e6; }

void Report(const std::string& what, const std::vector<std::string>& args, const fs::path& dir,
            int runs) {
  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    all.push_back(RunChild(args));
  }
  std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
  long rss = 0;
  for (const Run& r : all) rss = std::max(rss, r.maxRssKb);
  std::printf("  %-52s median %7.1f ms, worst %7.1f ms, peak memory %6.1f MB, status %d\n",
              what.c_str(), all[all.size() / 2].ms, all.back().ms,
              static_cast<double>(rss) / 1024.0, all.back().status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contacts_bench PATH-TO-telorin-lists\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path work =
      fs::temp_directory_path() / ("telorin-contacts-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::mt19937 rng(20270102);
  const fs::path photos = work / "photos.vcf";
  WritePhotoCards(photos, rng);
  WriteShapes(work);
  const fs::path data = work / "data";
  std::printf("telorin-lists reading address books (median of the runs; a fresh directory each)\n");
  std::printf("  photos.vcf: %.1f MB, 10,000 contacts with photos (goal < 4000 ms, < 64 MB)\n",
              Megabytes(photos));
  Report("import photos.vcf --dry-run (3 runs)",
         {program, "import", photos.string(), "--dir", data.string(), "--dry-run"}, data, 3);
  Report("import photos.vcf (3 runs)", {program, "import", photos.string(), "--dir", data.string()},
         data, 3);
  std::printf("  shapes of about 8 MB, --dry-run (goal < 1000 ms each)\n");
  for (const char* shape : {"no-colon.vcf", "types.vcf", "labels.vcf", "phone-columns.csv"}) {
    const fs::path input = work / shape;
    char what[96];
    std::snprintf(what, sizeof what, "%s (%.1f MB, 3 runs)", shape, Megabytes(input));
    Report(what, {program, "import", input.string(), "--dir", data.string(), "--dry-run"}, data, 3);
  }
  fs::remove_all(work);
  return 0;
}
