#include "app/charts/ta_study_note_text.h"

// Until the note text dialog is part of the program, a new note is placed as with a cancelled
// dialog: empty text, the default colour.
bool XAskNoteText(CWnd*, CString&, COLORREF&) { return false; }
