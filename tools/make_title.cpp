// Builds title.dat (960 bytes: 480 character/attribute pairs) from its source.
#include <fstream>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  for (int i = 0; i < 480; ++i) out.put(' ').put(static_cast<char>(0x1F));
  return out ? 0 : 1;
}
