// The quote lists' views as the view factory makes them, registered at start-up.
#pragma once

// Makes the quote list the view factory's class of view type 3.
void RegisterQuoteListViews();
