/* A stand-in family module that only records, in the file named by KALK_LOAD_MARKER, that it was
   loaded and under which file name; it has no entry points, so loading it as a library fails. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((constructor)) static void MarkLoaded(void)
{
    const char *marker = getenv("KALK_LOAD_MARKER");
    Dl_info info;
    if (!marker || !dladdr((void *)&MarkLoaded, &info) || !info.dli_fname)
        return;
    FILE *file = fopen(marker, "a");
    if (!file)
        return;
    /* Loaded through its descriptor, the module is known as /proc/<pid>/fd/N: the file's own name
       is where that leads. */
    char target[4096];
    const char *name = info.dli_fname;
    if (strncmp(name, "/proc/", 6) == 0) {
        const ssize_t length = readlink(name, target, sizeof target - 1);
        if (length > 0) {
            target[length] = '\0';
            name = target;
        }
    }
    const char *slash = strrchr(name, '/');
    fprintf(file, "%s\n", slash ? slash + 1 : name);
    fclose(file);
}
