/*
 * Holds the one shared set of links, empty until filled.
 */
#include "app/charts/ta_study_links.h"

XStudyLinks& GetStudyLinks() {
    static XStudyLinks links;
    return links;
}
