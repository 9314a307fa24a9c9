/* A library of the consumer's own that links libpng. */
#include <png.h>

unsigned long png_user_version(void) { return (unsigned long)png_access_version_number(); }
