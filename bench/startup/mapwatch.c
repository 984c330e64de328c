/* Starts a program and reports, from outside, the moment its first top-level window is mapped:
 * "<milliseconds since the start> <peak resident KiB (VmHWM) at that moment>". The program is then
 * ended. Needs an X server without a window manager (Xvfb), so that windows map on the root. */
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long PeakKib(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kib = strtol(line + 6, NULL, 10);
    fclose(status);
    return kib;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: mapwatch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwatch: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        /* What the program says is no part of the figures. */
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    /* Waits for the map, or for the program to end without one (which is no figure). */
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (int mapped = 0; !mapped;) {
        while (!mapped && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = event.type == MapNotify && !event.xmap.override_redirect;
        }
        if (mapped)
            break;
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "mapwatch: %s ended without mapping a window\n", argv[1]);
            return 1;
        }
        poll(&connection, 1, 100);
    }
    const double mapped = Now() - start;
    const long peak = PeakKib(pid);
    kill(-pid, SIGKILL);
    waitpid(pid, NULL, 0);
    printf("%.1f %ld\n", mapped, peak);
    return peak < 0 ? 1 : 0;
}
