// Damaged user files: a file that cannot be read whole is never lost and never silently replaced.
// It is kept beside itself as "<name>.bad" ("<name>.bad2", "<name>.bad3"... when an earlier copy
// is there: never over one), the reader goes on with that file's defaults, and the program tells
// the user once, after the login, which files were set aside and where. A file that exists but
// cannot be opened at all is left where it is and never written over in this run.
#pragma once

#include <string>
#include <vector>

namespace qen::damaged {

enum class keep {
    move,  // the file goes aside: the next start, too, begins on the defaults
    copy,  // a copy goes aside: the reader still needs the file (what of it could be read)
};

enum class notice {
    after_login,  // named in the one message after the login
    by_caller,    // the reader tells the user itself, in its own words
};

struct set_aside_file {
    std::string path;  // the file as the program reads it
    std::string kept;  // where it now is
};

// Sets the file aside under the first free name (noted for the message after the login unless
// the caller tells the user itself); the path of the copy, or empty (the file left as it was,
// logged) when nothing could be kept.
std::string set_aside(const std::string& path, keep how = keep::move, notice told = notice::after_login);

// The files set aside since the last call, in order; the list is emptied.
std::vector<set_aside_file> take_set_aside();

// A file that exists but could not be opened: noted so that no save replaces it in this run.
void note_unreadable(const std::string& path);
// Whether a save must leave the file alone (logged when it is).
bool must_not_replace(const std::string& path);

}  // namespace qen::damaged
