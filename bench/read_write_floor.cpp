// read_write_floor INPUT OUTPUT SIZE: the file work of a conversion and
// nothing else, as the floor that compare.sh measures bmp2cbm against. It
// reads INPUT the way load_bmp does (whole, within the BMP extent) and
// writes SIZE bytes to OUTPUT whole or not at all, flushed, as save_cbm
// does: the first SIZE bytes of INPUT, with zero bytes behind them when
// INPUT is shorter. Statically linked like bmp2cbm, so both start alike.
// Exit status 0 when both worked, 1 otherwise.
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"

using namespace bmp2cbm;

int main(int argc, char** argv)
{
    if (argc < 4) {
        return 1;
    }
    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    std::vector<std::uint8_t> bytes;
    if (read_file(argv[1], max_bmp_extent, bytes) != Reason::ok) {
        return 1;
    }
    bytes.resize(size, 0);
    return write_file(argv[2], bytes, true) == Reason::ok ? 0 : 1;
}
