/* What the C tests of the C interface share: files, child processes and
   the count of failed checks. */
#ifndef C_TEST_SUPPORT_H
#define C_TEST_SUPPORT_H

#include <stddef.h>

/* A file's bytes, or none (data NULL) when it cannot be read. */
struct file_bytes {
    unsigned char *data;
    size_t size;
};

struct file_bytes read_file(const char *path);
void free_file(struct file_bytes *file);
int write_file(const char *path, const unsigned char *data, size_t size);
/* The number in a text file, or -1 when it holds none. */
long read_number(const char *path);

/* Runs argv[0] with argv, its standard output into output_path (or
   /dev/null when NULL); its exit status, or -1 when it did not exit. */
int run_program(char *const argv[], const char *output_path);

/* Counts a failed check and reports it with what it was about. */
extern int failed_checks;
void check(int holds, const char *what, const char *about);

#endif
