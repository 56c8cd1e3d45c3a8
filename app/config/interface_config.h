// The user's interface choices (Interface.xml): the colour scheme's name, switches of the main
// frame and the login, the layouts of the multi-symbol and multi-period views, and the last
// inputs of the review, back-test and screening dialogs. Read from the system folder, then
// from the user folder over it, element by element; saved to the user folder only. Readers and
// writers use the fields directly; a writer sets its fields and then calls Save.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <string>
#include <vector>

// The inputs the review view and the back-test dialog share.
struct ReviewInput {
    int32_t histype = 0;
    int32_t divmode = 0;
    int32_t start_date = 0;  // yyyymmdd
    int32_t end_date = 0;
    int32_t days = 0;
    double fund = 0;
    double rate = 0;
    int32_t futures_mode = 0;
};

// Last inputs of the single-indicator review view.
struct StudyReviewInput : ReviewInput {
    std::string code;  // kept as the file has it
    int32_t svcid = 0;
    std::string study;
};

// Last inputs of the multi-indicator back-test dialog.
struct MultiStudyReviewInput : ReviewInput {
    std::vector<std::string> Studies;
    std::vector<symbol_info> Symbols;
    std::string folder;
    bool SimulatedBy1Min = false;
};

// Last inputs of the indicator screening dialog.
struct StudySelSymbolInput {
    int32_t NoSuspension = 0;
    int32_t NoST = 0;
    int32_t DrvmodeBackward = 1;
    std::vector<int32_t> Items;
    std::vector<std::string> Names;  // the range name beside each of Items (see YunFilterNames)
};

class CInterfaceConfig {
public:
    // Reads the system file, then the user file, over the record.
    void Load();
    // Writes every saved field to the user file; false when it cannot be written.
    bool Save() const;

    std::string ColorScheme = "Black";
    int32_t DiaryAutoSave = 0;
    int32_t AutoCloseMarket = 1;
    int32_t MMSymbolSync = 0;
    int32_t F10Mode = 0;  // non-zero: F10 opens the text company view (4435), 0 the web view (4416)
    int32_t BackupPrompt = 0;
    std::string PendingRestore;  // backup to restore at exit; never saved
    bool UseChrome = true;
    bool AutoLogin = false;
    int32_t AutoPageSecond = 5;
    int32_t SelfBlockAddFront = 0;
    int32_t AddToBlockRow[2] = {0, 0};  // never saved
    StudyReviewInput StudyReview;
    MultiStudyReviewInput MultiStudyReview;
    StudySelSymbolInput StudySelSymbol;
    std::vector<int32_t> YunSelSymbolItems;
    std::vector<std::string> YunSelSymbolNames;  // the range name beside each of YunSelSymbolItems
    std::vector<int32_t> YunFilterItems;
    // The range names of YunFilterItems, one beside each number (empty for a root): a block list
    // that grew moves the numbers, not the names.
    std::vector<std::string> YunFilterNames;
    int32_t MinMultiSymbolNum = 2;  // index into the five-way layout table
    std::vector<std::string> MultiSymbolStudies;
    int32_t MultiSymbolNum = 2;  // index into the five-way layout table
    int32_t MultiCycleNum = 1;   // index into the three-way layout table
    std::vector<int32_t> MultiCycleTypes;
    std::vector<std::string> MultiCycleStudies;
    int32_t ExportDialogFlags[2] = {0, 0};  // never saved
    std::vector<int32_t> MultiMonitorTypes;  // one per secondary screen
};
