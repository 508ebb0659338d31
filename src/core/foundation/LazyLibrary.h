#pragma once

#include <string>

// A system library that is opened on first use instead of at program start. The libraries that
// only some runs need (HTTP, the secret store, ZIP) pull in dozens of others whose loading and
// set-up would slow every start of the command-line tool. A user lists the functions it calls
// once, as an X-macro, and gets a table of pointers to them:
//
//   #define ZIP_FUNCTIONS(X) X(archive_read_new) X(archive_read_free)
//   BRINQUELL_LAZY_FUNCTIONS(Zip, ZIP_FUNCTIONS)
//   const Zip* zip = lazyFunctions<Zip>("libarchive.so.13");   // null when missing
//   zip->archive_read_new();
namespace brinquell {

// Opens `soname` (once per process, kept open) and looks up `name` in it and its dependencies;
// null when either is missing, with the loader's message in `error`.
void* lazySymbol(const char* soname, const char* name, std::string& error);

// The table of one library's functions, filled on first use; null when the library or one of
// the functions is missing (`error`, when given, then holds the loader's message). Thread-safe.
template <typename Table>
const Table* lazyFunctions(const char* soname, std::string* error = nullptr) {
    struct Loaded {
        Table table;
        bool complete = true;
        std::string error;
    };
    static const Loaded loaded = [soname] {
        Loaded l;
        l.complete = l.table.bind([&](const char* name) { return lazySymbol(soname, name, l.error); });
        return l;
    }();
    if (error) *error = loaded.error;
    return loaded.complete ? &loaded.table : nullptr;
}

}  // namespace brinquell

#define BRINQUELL_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
#define BRINQUELL_LAZY_BIND(name) \
    ok = (name = reinterpret_cast<decltype(&::name)>(symbol(#name))) != nullptr && ok;

// A struct `Table` with one pointer member per function of `LIST`, named like the function.
#define BRINQUELL_LAZY_FUNCTIONS(Table, LIST)  \
    struct Table {                             \
        LIST(BRINQUELL_LAZY_MEMBER)            \
        template <typename Lookup>             \
        bool bind(Lookup symbol) {             \
            bool ok = true;                    \
            LIST(BRINQUELL_LAZY_BIND)          \
            return ok;                         \
        }                                      \
    };
