/* BMP2CBM_API marks what the library exports: the functions of its C and
   C++ interfaces. The library is compiled with hidden visibility, so a
   shared libbmp2cbm shows these alone and no internal function. Plain C,
   for the C interface (bmp2cbm/c.h) too. */
#pragma once

#if defined(__GNUC__)
#define BMP2CBM_API __attribute__((visibility("default")))
#else
#define BMP2CBM_API
#endif
