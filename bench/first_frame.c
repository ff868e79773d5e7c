// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

/* Starts a program and reports how long it takes until its first frame is on
 * the screen, and its resident memory then.
 *
 * Usage: first_frame X Y PROGRAM [ARGUMENT...]
 * Watches the pixel at (X, Y) of the root window of $DISPLAY and prints
 * "<milliseconds> <resident KiB>" once that pixel changes. The program is
 * then ended. Exit status 1 when nothing changes within ten seconds. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static unsigned long pixel_at(Display *display, Window root, int x, int y)
{
    XImage *image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

static long resident_kib(pid_t pid)
{
    char path[64];
    char line[256];
    long kib = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status) {
        return -1;
    }
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            kib = strtol(line + 6, NULL, 10);
        }
    }
    fclose(status);
    return kib;
}

int main(int argc, char *argv[])
{
    if (argc < 4) {
        fprintf(stderr, "usage: first_frame X Y PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_frame: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const unsigned long before = pixel_at(display, root, x, y);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int found = 0;
    double elapsed = 0;
    while ((elapsed = now_ms() - start) < 10000.0) {
        if (pixel_at(display, root, x, y) != before) {
            found = 1;
            break;
        }
        usleep(1000);
    }
    if (found) {
        usleep(300 * 1000); /* let the first frame settle before reading memory */
        printf("%.1f %ld\n", elapsed, resident_kib(pid));
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return found ? 0 : 1;
}
