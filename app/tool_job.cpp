/*
 * Turns one picture into CBM files held in memory, and prepares the palette that a whole run may
 * share. convert_job picks the output path, reads the bytes and hands them to the whole, tile or
 * frame conversion; the last two meet in convert_parts, and each route ends in add_output.
 * Conversion failures come back in the JobResult, while palette failures are printed to stderr and
 * returned as an exit status. prepare_run_palette has to run first where a palette is loaded or
 * shared, since the conversions only read it. The palette file is the one output written here.
 */
#include "app/tool_job.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <unistd.h>

#include "app/exit_status.h"
#include "app/output_name.h"
#include "app/output_path.h"
#include "app/printable_name.h"
#include "app/same_file.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/colour/colour_text.h"
#include "bmp2cbm/colour/palette_file.h"
#include "bmp2cbm/colour/tiles.h"
#include "bmp2cbm/file/file_read_internal.h"
#include "bmp2cbm/file/file_write_internal.h"
#include "bmp2cbm/loader/loader.h"

using namespace bmp2cbm;

namespace {

// With --tiles and --fit-size a picture may be larger than a CBM file:
// decoding then goes up to this many pixels, reading up to this far.
constexpr std::uint64_t large_picture_pixels = std::uint64_t{1} << 26;
// 268,435,456 bytes, which is four for each of the 67,108,864 pixels above.
constexpr std::size_t large_picture_extent = std::size_t{256} << 20;

// Asked both when reading and when decoding, so the byte limit and the pixel limit are raised
// together; raising one alone would still refuse the picture.
bool takes_large_pictures(const ToolOptions& options)
{
    return options.tile_width != 0 || options.conversion.fit_size != FitSize::none;
}

std::string count_of(std::size_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

// 76800 as "76,800".
std::string with_thousands(std::uint64_t value)
{
    // A comma goes before a digit when a multiple of three digits is left: in "76800" that is at
    // index 2, with "800" to come. The test for i > 0 keeps "768" from starting with one.
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// The reason's text, with what the conversion found where it says more.
std::string reason_detail(Reason reason, const Conversion& found)
{
    // Multiplied as 64 bits, since 70,000 by 70,000 is 4,900,000,000 and would wrap in 32.
    const std::uint64_t pixels = std::uint64_t{found.width} * found.height;
    // The size is quoted only when it is itself over a bound; a too_large reason with another
    // cause falls through to the plain text at the end.
    if (category_of(reason) == Category::too_large && (pixels > max_pixel_count || found.width > max_side)) {
        return std::to_string(found.width) + "x" + std::to_string(found.height) + " = " + with_thousands(pixels) +
               " pixels, at most 65,535 fit (--tiles and --fit-size take it)";
    }
    // A count of zero means there is no number to quote, so the plain text is used.
    if (reason == Reason::too_many_colours && found.colours > 0) {
        return with_thousands(found.colours) + " colours once reduced to 6 bits, at most 255 fit; --colours=255 reduces them";
    }
    if (reason == Reason::key_colour_in_picture || reason == Reason::colour_not_in_palette) {
        return std::string(reason_text(reason)) + ": the colour " + six_bit_text(found.fault_colour) + " at " +
               std::to_string(found.fault_x) + "," + std::to_string(found.fault_y) +
               (reason == Reason::colour_not_in_palette ? "; --colours maps it to the nearest entry" : "");
    }
    return reason_text(reason);
}

// Starts from an empty JobResult, so assigning it over a result in progress also drops the outputs
// and warnings gathered so far.
JobResult failed_with(int status, std::string reason)
{
    JobResult result;
    result.status = status;
    result.failure = std::string(converter_exit_text(status)) + ": " + reason;
    return result;
}

// Without a Conversion the reason's own text is normally all there is to say, as for a read that
// failed before any decoding.
JobResult failed(Reason reason, const Conversion& found = {})
{
    return failed_with(converter_exit_for(reason), reason_detail(reason, found));
}

std::string summary_of(const CbmImage& cbm, const Conversion& found)
{
    // A stored picture's own size (scaled by --fit-size), else the source's.
    const std::uint32_t width = cbm.width != 0 ? cbm.width : found.width;
    // Tests the width, as the line above does, so that both sides come from the same place and
    // never one from each.
    const std::uint32_t height = cbm.width != 0 ? cbm.height : found.height;
    std::string summary = std::to_string(width) + "x" + std::to_string(height) + ", " +
                          count_of(cbm.colour_count, "colour", "colours") + ", " +
                          count_of(found.encoded_length, "byte", "bytes") + " of runs";
    if (found.palette_only) {
        summary += ", palette only";
    }
    // The PSNR is given only for a picture the conversion changed; otherwise there is no loss to
    // measure.
    if (found.changed) {
        char psnr[48];
        std::snprintf(psnr, sizeof psnr, ", PSNR %.2f dB", found.psnr);
        summary += psnr;
    }
    return summary;
}

// The warnings of a converted picture, where nothing asked for what they
// point at.
void add_warnings(const Conversion& found, const ToolOptions& options, const std::string& path, JobResult& result)
{
    // Said once for the picture, however many of its parts (tiles, frames)
    // it applies to.
    const auto warn = [&](std::string warning) {
        if (std::find(result.warnings.begin(), result.warnings.end(), warning) == result.warnings.end()) {
            result.warnings.push_back(std::move(warning));
        }
    };
    // Asking for a transparent colour shows that the user has dealt with transparency, so the hint
    // is left out.
    if (found.transparent_pixels && !options.conversion.has_transparent) {
        warn("transparent pixels keep their stored colours; --transparent=COLOUR keys them");
    }
    // Choosing a later frame, or all of them, is a deliberate choice and gets no warning. The
    // count must be the decoder's, which is why convert_whole restores it before add_output.
    if (found.frames > 1 && !options.all_frames && options.conversion.frame == 1) {
        warn("only the first of " + std::to_string(found.frames) + " frames is read; --frame=N or --frames reads the others");
    }
    if (found.palette_only) {
        // A part (tile, frame) is named by its output.
        const bool parts = options.tile_width != 0 || options.all_frames;
        // With parts the path makes each text different, so every palette-only part keeps its own
        // warning, while the two texts above collapse into one.
        warn((parts ? printable_name(path) + ": " : std::string()) + "palette only: the runs take " +
             with_thousands(found.encoded_length) + " bytes, more than the " +
             with_thousands(std::uint64_t{found.width} * found.height) +
             " pixels, so the file holds no picture; --fit-runs keeps it");
    }
}

// Where the picture's output goes: -o, -d DIR, or beside the picture.
std::string output_path_for(const std::string& picture, const ToolOptions& options)
{
    // An explicit output name wins over the directory, which is then not looked at.
    if (!options.output.empty()) {
        return options.output;
    }
    const std::string beside = output_name_for(picture);
    if (options.output_dir.empty()) {
        return beside;
    }
    // Only the last part of the name is kept under the directory: with "out", "pics/a.cbm" becomes
    // "out/a.cbm". A directory given as "out/" gets no second slash.
    const std::size_t slash = beside.rfind('/');
    const std::string file = slash == std::string::npos ? beside : beside.substr(slash + 1);
    return options.output_dir + (options.output_dir.ends_with('/') ? "" : "/") + file;
}

// A part's output: its suffix (".r00c01", ".f01") before ".cbm".
std::string part_path(const std::string& base, const std::string& suffix)
{
    // Both "a.cbm" and "a" become "a.f01.cbm" for the suffix ".f01"; any other extension stays in
    // front of the suffix.
    const bool has_extension = base.size() >= 4 && base.ends_with(".cbm");
    return (has_extension ? base.substr(0, base.size() - 4) : base) + suffix + ".cbm";
}

// Numbers are padded to the width of the frame count, and to two digits at least, so that names
// sort in frame order: frame 7 of 9 gives ".f07", frame 7 of 120 gives ".f007".
std::string frame_suffix(unsigned frame, unsigned frames)
{
    std::string digits = std::to_string(frame);
    const std::size_t width = std::max<std::size_t>(2, std::to_string(frames).size());
    // The min keeps the unsigned subtraction from wrapping if the number were ever longer than the
    // width.
    return ".f" + std::string(width - std::min(width, digits.size()), '0') + digits;
}

// The returned copy points into the caller's RunPalette, which must outlive it. When no run
// palette is set, the palette pointer already in the options is left alone.
Options conversion_options(const ToolOptions& options, const RunPalette& palette)
{
    Options conversion = options.conversion;
    if (palette.set) {
        conversion.palette = &palette.palette;
    }
    return conversion;
}

// Adds one CBM file to the job, or makes the job a failure: a picture
// whose runs are not stored where pixels are needed.
void add_output(JobResult& result, const CbmImage& cbm, const Conversion& found, std::string path,
                const ToolOptions& options)
{
    if (found.palette_only && options.need_pixels) {
        // Replaces the whole result, so a job with one such part yields no outputs at all, not the
        // parts that came before it.
        result = failed_with(CONVERTER_EXIT_RUNS_NOT_STORED,
                             std::string(reason_text(Reason::runs_not_stored)) + ": " +
                                 with_thousands(found.encoded_length) + " bytes of runs for " +
                                 with_thousands(std::uint64_t{found.width} * found.height) + " pixels");
        return;
    }
    // Comes before the path is moved into the output below, because a warning may name it.
    add_warnings(found, options, path, result);
    JobOutput output;
    output.path = std::move(path);
    output.summary = summary_of(cbm, found);
    // The bytes go into the local output first, and it joins the list only once encoding has
    // succeeded.
    if (const Reason encoded = encode_cbm_file(cbm, output.bytes); encoded != Reason::ok) {
        result = failed(encoded);
        return;
    }
    result.outputs.push_back(std::move(output));
}

Reason read_picture_bytes(const std::string& picture, const ToolOptions& options, std::vector<std::uint8_t>& bytes)
{
    const std::size_t extent = takes_large_pictures(options) ? large_picture_extent : max_picture_extent();
    // A picture named "-" is standard input; both sources are held to the same extent.
    return picture == "-" ? read_descriptor(STDIN_FILENO, extent, bytes) : read_file(picture, extent, bytes);
}

JobResult convert_whole(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        const ToolOptions& options, const RunPalette& palette)
{
    Picture decoded;
    Conversion found;
    const std::uint64_t limit = takes_large_pictures(options) ? large_picture_pixels : max_pixel_count;
    const Options conversion = conversion_options(options, palette);
    if (const Reason reason = decode_with_options(bytes, conversion, limit, decoded, found); reason != Reason::ok) {
        return failed(reason, found);
    }
    CbmImage cbm;
    // convert_decoded is handed the same found, so the frame count from decoding is kept aside and
    // put back for the warning about unread frames.
    const unsigned frames = found.frames;
    if (const Reason reason = convert_decoded(decoded, conversion, cbm, found); reason != Reason::ok) {
        return failed(reason, found);
    }
    found.frames = frames;
    JobResult result;
    add_output(result, cbm, found, path, options);
    return result;
}

// Converts parts of one picture (tiles, frames), all storing one palette:
// the run's, or one made over the parts.
JobResult convert_parts(const std::vector<Picture>& parts, const std::vector<std::string>& paths,
                        const ToolOptions& options, const RunPalette& palette)
{
    // The palette must be settled before the loop, since every part is converted against the same
    // one. shared is declared at this level because conversion points at it until the last part is
    // done.
    Options conversion = conversion_options(options, palette);
    FixedPalette shared;
    if (!palette.set) {
        std::vector<const Picture*> pointers;
        for (const Picture& part : parts) {
            pointers.push_back(&part);
        }
        Conversion found;
        if (const Reason made = make_shared_palette(pointers, conversion, shared, found); made != Reason::ok) {
            return failed(made, found);
        }
        conversion.palette = &shared;
    }
    JobResult result;
    // add_output reports failure through result and not by a return value, so the status is tested
    // before each further part. paths[i] belongs to parts[i], and the callers fill both in the
    // same order.
    for (std::size_t i = 0; i < parts.size() && result.status == 0; ++i) {
        CbmImage cbm;
        Conversion found;
        if (const Reason reason = convert_decoded(parts[i], conversion, cbm, found); reason != Reason::ok) {
            return failed(reason, found);
        }
        add_output(result, cbm, found, paths[i], options);
    }
    return result;
}

JobResult convert_tiles(const std::string& base, const std::vector<std::uint8_t>& bytes,
                        const ToolOptions& options, const RunPalette& palette)
{
    Picture sheet;
    Conversion found;
    const Options conversion = conversion_options(options, palette);
    // Tiling always takes the large limit, as the sheet is only cut up and its own size is never
    // stored.
    if (const Reason reason = decode_with_options(bytes, conversion, large_picture_pixels, sheet, found);
        reason != Reason::ok) {
        return failed(reason, found);
    }
    TileGrid grid;
    if (const Reason reason = tile_grid(sheet.width, sheet.height, {options.tile_width, options.tile_height}, grid);
        reason != Reason::ok) {
        return failed(reason);
    }
    std::vector<Picture> tiles;
    std::vector<std::string> paths;
    for (std::uint32_t row = 0; row < grid.rows; ++row) {
        for (std::uint32_t column = 0; column < grid.columns; ++column) {
            // The reference holds only until the next emplace_back, which may move the vector's
            // elements; it is used within this turn alone.
            Picture& tile = tiles.emplace_back();
            if (const Reason reason = cut_tile(sheet, grid, row, column, tile); reason != Reason::ok) {
                return failed(reason);
            }
            // Added in the same row-by-row order as the tiles, which is what pairs each tile with
            // its name.
            paths.push_back(part_path(base, tile_name_suffix(row, column, grid.rows, grid.columns)));
        }
    }
    // The tiles are cut, so the sheet is emptied here to let its memory go before the conversions
    // need theirs.
    sheet = Picture{};
    return convert_parts(tiles, paths, options, palette);
}

JobResult convert_frames(const std::string& base, const std::vector<std::uint8_t>& bytes,
                         const ToolOptions& options, const RunPalette& palette)
{
    const unsigned frames = frame_count(bytes);
    std::vector<Picture> pictures(frames);
    std::vector<std::string> paths;
    // Frames are numbered from 1 and the vector from 0, hence frame - 1 below. All are decoded
    // before any is converted, because a shared palette needs every one.
    for (unsigned frame = 1; frame <= frames; ++frame) {
        Options conversion = conversion_options(options, palette);
        conversion.frame = frame;
        Conversion found;
        if (const Reason reason = decode_with_options(bytes, conversion, max_pixel_count, pictures[frame - 1], found);
            reason != Reason::ok) {
            return failed(reason, found);
        }
        paths.push_back(part_path(base, frame_suffix(frame, frames)));
    }
    // Each picture is a single decoded frame by now, so the frame choice goes back to 1.
    // all_frames stays set, which makes add_warnings name the part and leave out its hint about
    // unread frames.
    ToolOptions each = options;
    each.conversion.frame = 1;
    return convert_parts(pictures, paths, each, palette);
}

}  // namespace

// The same "status text: reason" form that failed_with builds, for a caller that has a Reason but
// no Conversion.
std::string failure_text(Reason reason)
{
    return std::string(converter_exit_text(converter_exit_for(reason))) + ": " + reason_text(reason);
}

JobResult convert_job(const std::string& picture, const ToolOptions& options, const RunPalette& palette)
{
    try {
        const std::string path = output_path_for(picture, options);
        // Checked before anything is read. A "-" is a stream and no file name, and tiles or frames
        // are written under suffixed names and not at path itself, so these cases pass by.
        if (picture != "-" && path != "-" && options.tile_width == 0 && !options.all_frames &&
            names_same_file(picture, path)) {
            return failed_with(CONVERTER_EXIT_WOULD_REPLACE_INPUT,
                               "the output name " + printable_name(path) + " names it");
        }
        std::vector<std::uint8_t> bytes;
        if (const Reason read = read_picture_bytes(picture, options, bytes); read != Reason::ok) {
            return failed(read);
        }
        // Tiles are tested first, so they win if both tiles and all frames are set.
        if (options.tile_width != 0) {
            return convert_tiles(path, bytes, options, palette);
        }
        return options.all_frames ? convert_frames(path, bytes, options, palette)
                                  : convert_whole(path, bytes, options, palette);
    } catch (const std::bad_alloc&) {
        // Catches a failed allocation from any step above; the job then fails as a whole and
        // returns no partial outputs.
        return failed(Reason::no_memory);
    }
}

namespace {

// Prints one line, with the name's control bytes escaped so that a file name cannot break it up.
void say_failure(const std::string& name, int status, const std::string& reason)
{
    std::fprintf(stderr, "bmp2cbm: %s: %s: %s\n", printable_name(name).c_str(), converter_exit_text(status),
                 reason.c_str());
}

int load_palette_file(const std::string& file, RunPalette& palette)
{
    std::vector<std::uint8_t> bytes;
    if (const Reason read = read_file(file, max_picture_extent(), bytes); read != Reason::ok) {
        say_failure(file, converter_exit_for(read), reason_text(read));
        return converter_exit_for(read);
    }
    std::string detail;
    if (const Reason decoded = decode_palette_source(bytes, palette.palette, detail); decoded != Reason::ok) {
        // Whatever reason the decoder gives, the status is that of a bad palette; the reason's
        // text and the detail still say what was wrong.
        const int status = CONVERTER_EXIT_BAD_PALETTE;
        say_failure(file, status, std::string(reason_text(decoded)) + (detail.empty() ? "" : ": " + detail));
        return status;
    }
    // Set last, so a palette that failed to load or decode is never taken for the run's.
    palette.set = true;
    return 0;
}

// One palette over every picture of the run: each decoded once for it.
int make_run_palette(const ToolOptions& options, RunPalette& palette)
{
    // Every picture stays decoded in memory until the palette is made, since make_shared_palette
    // looks at all of them together. The first that cannot be read or decoded ends the run's
    // preparation.
    std::vector<Picture> pictures(options.pictures.size());
    const std::uint64_t limit = takes_large_pictures(options) ? large_picture_pixels : max_pixel_count;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::vector<std::uint8_t> bytes;
        Conversion found;
        Reason reason = read_picture_bytes(options.pictures[i], options, bytes);
        if (reason == Reason::ok) {
            reason = decode_with_options(bytes, options.conversion, limit, pictures[i], found);
        }
        if (reason != Reason::ok) {
            const int status = converter_exit_for(reason);
            say_failure(options.pictures[i], status, reason_detail(reason, found));
            return status;
        }
    }
    // The vector of pictures has its final size by now, so these pointers stay valid.
    std::vector<const Picture*> pointers;
    for (const Picture& picture : pictures) {
        pointers.push_back(&picture);
    }
    Conversion found;
    if (const Reason made = make_shared_palette(pointers, options.conversion, palette.palette, found);
        made != Reason::ok) {
        const int status = converter_exit_for(made);
        // The failure belongs to the pictures together, so the option is named in place of a file.
        say_failure("--shared-palette", status, reason_detail(made, found));
        return status;
    }
    palette.set = true;
    return 0;
}

int write_palette_file(const std::string& file, const FixedPalette& palette)
{
    std::vector<std::uint8_t> bytes;
    Reason reason = encode_gpl(palette, "bmp2cbm", bytes);
    if (reason == Reason::ok) {
        // write_output takes a list of blocks; here it is a single view of bytes, which has to
        // live until the call returns.
        const std::span<const std::uint8_t> blocks[] = {bytes};
        reason = write_output(file, blocks);
    }
    if (reason != Reason::ok) {
        say_failure(file, converter_exit_for(reason), reason_text(reason));
        return converter_exit_for(reason);
    }
    return 0;
}

}  // namespace

int prepare_run_palette(const ToolOptions& options, RunPalette& palette)
{
    try {
        int status = 0;
        // A palette file wins over --shared-palette, in which case the pictures are not decoded
        // here.
        if (!options.palette_file.empty()) {
            status = load_palette_file(options.palette_file, palette);
        } else if (options.shared_palette) {
            status = make_run_palette(options, palette);
        }
        // Written only once the palette is ready, and not at all under --check.
        if (status == 0 && !options.write_palette.empty() && !options.check) {
            status = write_palette_file(options.write_palette, palette.palette);
        }
        return status;
    } catch (const std::bad_alloc&) {
        say_failure("bmp2cbm", CONVERTER_EXIT_NO_MEMORY, reason_text(Reason::no_memory));
        return CONVERTER_EXIT_NO_MEMORY;
    }
}
