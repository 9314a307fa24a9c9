/* Reads and writes whole files, runs child processes and counts failed checks for C tests. File
   and process failures come back as return values, so the calling test decides what to do. A block
   from read_file belongs to the caller, who releases it with free_file. The define must stay above
   the includes, as the system headers read it to choose the POSIX declarations they show. */
#define _POSIX_C_SOURCE 200809L

#include "c_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

int failed_checks = 0;

void check(int holds, const char *what, const char *about)
{
    if (!holds) {
        ++failed_checks;
        fprintf(stderr, "FAILED: %s (%s)\n", what, about);
    }
}

struct file_bytes read_file(const char *path)
{
    struct file_bytes file = {NULL, 0};
    FILE *stream = fopen(path, "rb");
    if (stream == NULL) {
        return file;
    }
    long size = -1;
    if (fseek(stream, 0, SEEK_END) == 0) {
        size = ftell(stream);
    }
    if (size >= 0 && fseek(stream, 0, SEEK_SET) == 0) {
        /* One byte more than the file, so that an empty file has a block too. */
        file.data = malloc((size_t)size + 1);
        if (file.data != NULL) {
            file.size = fread(file.data, 1, (size_t)size, stream);
            if (file.size != (size_t)size) {
                /* A short read counts as no read: the caller gets NULL and 0, not part of the
                   file. */
                free_file(&file);
            }
        }
    }
    fclose(stream);
    return file;
}

void free_file(struct file_bytes *file)
{
    free(file->data);
    file->data = NULL;
    file->size = 0;
}

int write_file(const char *path, const unsigned char *data, size_t size)
{
    FILE *stream = fopen(path, "wb");
    if (stream == NULL) {
        return 0;
    }
    const int written = fwrite(data, 1, size, stream) == size;
    /* fclose comes first so that the stream is closed even after a short write. It also flushes,
       so a full disk may show only here. */
    return fclose(stream) == 0 && written;
}

long read_number(const char *path)
{
    FILE *stream = fopen(path, "r");
    long number = -1;
    if (stream != NULL) {
        if (fscanf(stream, "%ld", &number) != 1) {
            number = -1;
        }
        fclose(stream);
    }
    return number;
}

/* posix_spawn does not search PATH, so argv[0] must be a path; argv must end with NULL. */
int run_program(char *const argv[], const char *output_path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_path != NULL ? output_path : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child;
    const int spawned = posix_spawn(&child, argv[0], &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    /* A child killed by a signal gives -1, which cannot be confused with an exit status of 0 to
       255. */
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
