// read_write_floor INPUT OUTPUT SIZE: the file work of a conversion and
// nothing else, as the floor that compare.sh measures bmp2cbm against. It
// reads INPUT the way load_bmp does (64 KiB first, then doubling steps
// until the file ends) and writes SIZE bytes to OUTPUT through a temporary
// file and a rename, as save_cbm does: the first SIZE bytes of INPUT, with
// zero bytes behind them when INPUT is shorter. Statically linked like
// bmp2cbm, so both start alike. Exit status 0 when both worked, 1 otherwise.
#include <cstdlib>
#include <algorithm>
#include <string>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"

using namespace bmp2cbm;

namespace {

constexpr std::size_t first_read_size = 64 * 1024;

bool read_whole_input(const std::string& path, FileBytes& bytes)
{
    const InputFile file = open_input_file(path);
    if (!file) {
        return false;
    }
    std::size_t next_read = first_read_size;
    for (;;) {
        bool end_of_file = false;
        if (read_more(file.get(), bytes, next_read, end_of_file) != Reason::ok) {
            return false;
        }
        if (end_of_file || bytes.size() >= max_bmp_extent) {
            return true;
        }
        next_read = std::min(bytes.size(), max_bmp_extent - bytes.size());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        return 1;
    }
    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    FileBytes bytes;
    if (!read_whole_input(argv[1], bytes)) {
        return 1;
    }
    bytes.resize(size, 0);
    return write_file_replacing(argv[2], bytes) == Reason::ok ? 0 : 1;
}
