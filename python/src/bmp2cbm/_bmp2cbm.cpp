// bmp2cbm._bmp2cbm: the C interface of the bmp2cbm library for Python.
//
// Each function takes bytes-like objects and gives bytes; a failure of the
// library raises bmp2cbm.Error with its reason (made by bmp2cbm._error). The
// library keeps no state, so every call runs without the interpreter lock.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // std::array from a tuple

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bmp2cbm/bmp2cbm.h"

namespace py = pybind11;

namespace {

// A failure the library reported, on its way to bmp2cbm.Error.
struct LibraryFailure {
    bmp2cbm_reason reason;
};

void raise_error(const LibraryFailure& failure)
{
    const py::object error_for = py::module_::import("bmp2cbm._error").attr("error_for");
    const py::object error = error_for(static_cast<int>(failure.reason));
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
}

void check(bmp2cbm_reason reason)
{
    if (reason != BMP2CBM_REASON_OK) {
        throw LibraryFailure{reason};
    }
}

// The bytes of a bytes-like object, read in place; the view holds the
// object's buffer for as long as it lives.
class Bytes {
public:
    explicit Bytes(const py::buffer& object) : info_(object.request())
    {
        if (info_.ndim != 1 || info_.itemsize != 1 || info_.strides[0] != 1) {
            throw py::type_error("a contiguous bytes-like object of single bytes is needed");
        }
    }
    const unsigned char* data() const { return static_cast<const unsigned char*>(info_.ptr); }
    std::size_t size() const { return static_cast<std::size_t>(info_.size); }

private:
    py::buffer_info info_;
};

py::bytes bytes_of(const std::vector<unsigned char>& bytes, std::size_t size)
{
    return {reinterpret_cast<const char*>(bytes.data()), size};
}

// Calls write(buffer, capacity, &size) with a buffer of guess bytes and,
// where the library answers that it needs more, once again with the size
// it named; gives the buffer and the size written.
template <class Write>
std::pair<std::vector<unsigned char>, std::size_t> into_buffer(std::size_t guess, Write write)
{
    std::vector<unsigned char> buffer(guess);
    std::size_t size = 0;
    bmp2cbm_reason reason = write(buffer.data(), buffer.size(), &size);
    if (reason == BMP2CBM_REASON_BUFFER_TOO_SMALL) {
        buffer.resize(size);
        reason = write(buffer.data(), buffer.size(), &size);
    }
    check(reason);
    return {std::move(buffer), size};
}

// The options as bmp2cbm._options.library_options gives them, already
// checked: a value for each option given, the library's default for the
// rest. The palette is held by the dictionary for the call's length.
bmp2cbm_options options_of(const py::dict& given)
{
    bmp2cbm_options options;
    bmp2cbm_options_init(&options);
    if (given.contains("colours")) {
        options.colours = given["colours"].cast<unsigned>();
    }
    if (given.contains("dither")) {
        options.dither = given["dither"].cast<int>();
    }
    if (given.contains("fit_runs")) {
        options.fit_runs = given["fit_runs"].cast<bool>() ? 1 : 0;
    }
    if (given.contains("transparent")) {
        const auto colour = given["transparent"].cast<std::array<unsigned char, 3>>();
        options.has_transparent = 1;
        std::copy(colour.begin(), colour.end(), options.transparent);
    }
    if (given.contains("alpha_threshold")) {
        options.alpha_threshold = given["alpha_threshold"].cast<unsigned char>();
    }
    if (given.contains("palette")) {
        const py::bytes palette = given["palette"];
        const std::string_view entries = palette;
        options.palette = reinterpret_cast<const unsigned char*>(entries.data());
        options.palette_count = static_cast<unsigned>(entries.size() / 3);
    }
    if (given.contains("frame")) {
        options.frame = given["frame"].cast<unsigned>();
    }
    if (given.contains("fit_size")) {
        options.fit_size = given["fit_size"].cast<int>();
    }
    return options;
}

py::tuple convert_picture(const py::buffer& picture, const py::dict& given)
{
    const Bytes bytes(picture);
    const bmp2cbm_options options = options_of(given);
    unsigned long encoded_length = 0;
    std::pair<std::vector<unsigned char>, std::size_t> cbm;
    {
        py::gil_scoped_release unlocked;
        cbm = into_buffer(BMP2CBM_CBM_MAX_SIZE, [&](unsigned char* out, std::size_t capacity, std::size_t* size) {
            return bmp2cbm_convert(bytes.data(), bytes.size(), &options, out, capacity, size, &encoded_length);
        });
    }
    return py::make_tuple(bytes_of(cbm.first, cbm.second), encoded_length);
}

// (width, height, palette, indices, data length): the palette as the file
// holds it, 3 bytes of 6 bits an entry.
py::tuple read_cbm(const py::buffer& cbm)
{
    const Bytes bytes(cbm);
    bmp2cbm_cbm_info info{};
    std::vector<unsigned char> palette(BMP2CBM_PALETTE_SIZE);
    std::pair<std::vector<unsigned char>, std::size_t> pixels;
    {
        py::gil_scoped_release unlocked;
        pixels = into_buffer(BMP2CBM_MAX_PIXELS, [&](unsigned char* out, std::size_t capacity, std::size_t* size) {
            return bmp2cbm_read_cbm(bytes.data(), bytes.size(), &info, palette.data(), out, capacity, size);
        });
    }
    return py::make_tuple(info.width, info.height, bytes_of(palette, 3 * std::size_t{info.colour_count}),
                          bytes_of(pixels.first, pixels.second), info.data_length);
}

using ViewFunction = bmp2cbm_reason (*)(const unsigned char*, size_t, unsigned char*, size_t, size_t*);

py::bytes view(const py::buffer& cbm, ViewFunction view_function)
{
    const Bytes bytes(cbm);
    std::pair<std::vector<unsigned char>, std::size_t> file;
    {
        py::gil_scoped_release unlocked;
        file = into_buffer(BMP2CBM_BMP_MAX_SIZE, [&](unsigned char* out, std::size_t capacity, std::size_t* size) {
            return view_function(bytes.data(), bytes.size(), out, capacity, size);
        });
    }
    return bytes_of(file.first, file.second);
}

py::tuple reason_of(int number)
{
    const auto reason = static_cast<bmp2cbm_reason>(number);
    const enum bmp2cbm_category category = bmp2cbm_category(reason);
    return py::make_tuple(std::string(bmp2cbm_reason_text(reason)), static_cast<int>(category),
                          std::string(bmp2cbm_category_text(category)));
}

}  // namespace

PYBIND11_MODULE(_bmp2cbm, module)
{
    module.doc() = "The C interface of the bmp2cbm library (use the bmp2cbm package's functions)";
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const LibraryFailure& failure) {
            raise_error(failure);
        }
    });
    module.def("convert", &convert_picture, py::arg("picture"), py::arg("options"),
               "(cbm bytes, encoded length) of a BMP, PNG or GIF picture, by bmp2cbm_convert");
    module.def("read", &read_cbm, py::arg("cbm"),
               "(width, height, 6-bit palette bytes, index bytes, data length) of a CBM file, by bmp2cbm_read_cbm");
    module.def(
        "view_bmp", [](const py::buffer& cbm) { return view(cbm, bmp2cbm_view_bmp); }, py::arg("cbm"),
        "The BMP file cbm2bmp writes for a CBM file");
    module.def(
        "view_png", [](const py::buffer& cbm) { return view(cbm, bmp2cbm_view_png); }, py::arg("cbm"),
        "The PNG file cbm2bmp writes for a CBM file");
    module.def("reason", &reason_of, py::arg("number"), "(text, category number, category text) of a reason");
    module.def("version", [] { return std::string(bmp2cbm_version()); }, "The library's version");
    module.attr("CBM_MAX_SIZE") = BMP2CBM_CBM_MAX_SIZE;
    module.attr("MAX_PIXELS") = BMP2CBM_MAX_PIXELS;
}
