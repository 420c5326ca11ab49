// Writes the width of its pointers in bits ("32" or "64") to the file it is
// given: proof that a program of this build's kind really ran, where Wine's
// exit code is none.
//   pointer_bits FILE
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (!file) {
    return 1;
  }
  std::fprintf(file, "%u\n", static_cast<unsigned>(sizeof(void*) * 8));
  return std::fclose(file) == 0 ? 0 : 1;
}
