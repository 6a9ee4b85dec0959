/* Linked into every program of the sanitizer build only. Shared libraries stay loaded until
 * the process ends: dlclose() does nothing. A library that is unloaded takes its globals with
 * it, so LeakSanitizer would see every block those globals pointed to as leaked and could not
 * even name the library (the GL driver, unloaded when a window closes, is one). Kept loaded,
 * such blocks stay reachable, and what LeakSanitizer reports names where it came from. */
int dlclose(void* handle);

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
