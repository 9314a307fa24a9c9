// IndexedImage records in the shapes other stages take, for tests that
// start from one: the picture to show of its first colour_count entries,
// and a file loaded the way bmp2cbm loads it.
#pragma once

#include <cstddef>
#include <string>

#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"

// The picture to show with image's pixels and the first colour_count
// entries of its palette (colour_count may exceed 256, a record the
// writers refuse).
bmp2cbm::ViewImage view_of(const bmp2cbm::IndexedImage& image, std::size_t colour_count);

// The IndexedImage that view holds (its palette whole).
bmp2cbm::IndexedImage indexed_of(const bmp2cbm::ViewImage& view);

// Reads the file at path whole and decodes and fits it as bmp2cbm does.
bmp2cbm::Reason load_indexed(const std::string& path, bmp2cbm::IndexedImage& image);
