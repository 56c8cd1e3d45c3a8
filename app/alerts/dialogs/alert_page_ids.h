// Template and control ids of the alert settings pages.
#pragma once

namespace alert_page_ids {
constexpr unsigned kSymbolPage = 148, kFormulaPage = 149, kComboPage = 244, kSetPage = 150;

// Shared by the list pages: add, change, delete, clear.
constexpr int kAdd = 27003, kChange = 25004, kDelete = 1026, kClear = 25026;

constexpr int kSymbolList = 25022, kSymbolCount = 1175;
constexpr int kFormulaList = 1053;
constexpr int kComboList = 1234, kComboChange = 1025;

constexpr int kNoSound = 25025, kSpeaker = 25026, kSoundFile = 25027, kBrowse = 25028, kTest = 25029,
              kFileEdit = 25067, kShowWindow = 25032;
}  // namespace alert_page_ids

void RegisterAlertPageTemplates();
