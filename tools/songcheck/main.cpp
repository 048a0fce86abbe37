// songcheck SONG.mod: the build's check of the built-in song. Says in one line
// on standard error what is wrong and exits 1, or exits 0 in silence.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/songcheck/song_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: songcheck SONG.mod\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (const auto problem = songProblem(argv[1], bytes)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    return 0;
}
