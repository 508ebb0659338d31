// Leak reports that come from the C library's locale setup, not from this program: setlocale
// keeps its locale names for the life of the process. Only read when built with sanitizers.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n"
           "leak:_nl_find_locale\n"
           "leak:setlocale\n";
}
