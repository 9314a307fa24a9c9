// The whole public interface of the bmp2cbm library.
//
// A picture is decoded into an IndexedImage (loader/load_picture.h, or one
// kind's decoder), encoded into a CbmImage (cbm/cbm_encode.h) and written as
// a CBM file (cbm/cbm_file.h); a CBM file is read back (cbm/cbm_decode.h,
// cbm/cbm_file.h) and turned into a picture to show (cbm/cbm_view.h), which
// the BMP and PNG writers save. Every operation that can fail returns a
// Reason (base/reason.h), which base/status.h turns into bmp2cbm's exit
// status. c.h is the C interface over all this.
#pragma once

#include "bmp2cbm/base/export.h"
#include "bmp2cbm/base/reason.h"
#include "bmp2cbm/base/records.h"
#include "bmp2cbm/base/status.h"
#include "bmp2cbm/bmp/bmp_decode.h"
#include "bmp2cbm/bmp/bmp_encode.h"
#include "bmp2cbm/bmp/bmp_file.h"
#include "bmp2cbm/c.h"
#include "bmp2cbm/cbm/cbm_decode.h"
#include "bmp2cbm/cbm/cbm_encode.h"
#include "bmp2cbm/cbm/cbm_file.h"
#include "bmp2cbm/cbm/cbm_format.h"
#include "bmp2cbm/cbm/cbm_view.h"
#include "bmp2cbm/gif/gif_decode.h"
#include "bmp2cbm/gif/gif_records_contract.h"
#include "bmp2cbm/loader/load_picture.h"
#include "bmp2cbm/loader/picture_kind.h"
#include "bmp2cbm/png/png_decode.h"
#include "bmp2cbm/png/png_encode.h"
#include "bmp2cbm/png/png_file.h"
#include "bmp2cbm/version.h"
