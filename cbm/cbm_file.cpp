/*
 * Builds the whole file in memory before write_file_replacing touches the path.
 */
#include "cbm/cbm_writer.h"

SaveStatus save_cbm(const std::string& path, const CbmImage& cbm)
{
    return write_file_replacing(path, serialize_cbm(cbm));
}
