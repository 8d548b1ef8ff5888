#pragma once
// The detail view's metrics: the header bar, the note area's column and toolbar, and the
// right-hand column of the item's texts. Lengths in logical pixels unless a name says rem.

namespace tessarine::app::detail_style {

inline constexpr int kHeaderHeight = 44;
inline constexpr double kHeaderPaddingRem = 0.75;
inline constexpr double kHeaderGapRem = 0.25;
inline constexpr double kPositionPaddingRem = 0.25;
inline constexpr double kPositionTextRem = 0.75;

// The note's editor and preview: a column of at most this width, centred.
inline constexpr int kNoteColumnMax = 720;
inline constexpr double kNoteSidePaddingRem = 2.5;
inline constexpr double kToolbarTopRem = 0.75;
inline constexpr double kEditorTopRem = 1.25;
inline constexpr double kEditorBottomRem = 2.0;
inline constexpr double kPreviewTopBottomRem = 2.0;
inline constexpr int kEditorTextPx = 15;
inline constexpr double kToolbarGapRem = 0.125;
inline constexpr int kSeparatorWidth = 1;
inline constexpr int kSeparatorHeight = 16;
inline constexpr double kSeparatorMarginRem = 0.25;

// The right-hand column with the title, the link and the description.
inline constexpr int kSideColumnWidth = 300;
inline constexpr double kSidePaddingRem = 1.0;
inline constexpr double kSideGapRem = 1.0;
inline constexpr int kDescriptionMinRows = 3;
inline constexpr int kDescriptionMaxRows = 10;

// The inspector's rows, tag chips, colour swatches and facts.
inline constexpr double kFieldRowGapRem = 0.375;
inline constexpr double kFieldLabelRem = 0.75;
inline constexpr double kChipRowGapRem = 0.375;
inline constexpr int kChipHeight = 24;
inline constexpr double kChipPaddingRem = 0.625;
inline constexpr double kChipGapRem = 0.375;
inline constexpr double kChipTextRem = 0.75;
inline constexpr int kChipDot = 8;
inline constexpr int kSwatchHeight = 30;
inline constexpr double kSwatchRadiusRem = 0.375;
inline constexpr double kSwatchGapRem = 0.375;
inline constexpr double kInfoTopRem = 0.5;
inline constexpr double kInfoGapRem = 0.25;
inline constexpr double kInfoRowGapRem = 0.5;
inline constexpr double kInfoTextRem = 0.75;

// A link's area: the preview card, the picture choice, the title.
inline constexpr double kLinkPaddingRem = 2.0;
inline constexpr double kLinkGapRem = 1.0;
inline constexpr int kLinkColumnMax = 760;
inline constexpr int kLinkCardHeight = 400;
inline constexpr double kCardRadiusRem = 0.75;
inline constexpr int kCardIcon = 48;
inline constexpr double kChoiceRowGapRem = 0.75;
inline constexpr int kChoiceBoxHeight = 26;
inline constexpr int kChoiceBoxPadding = 2;
inline constexpr int kChoiceBoxRadius = 7;
inline constexpr int kChoiceRadius = 5;
inline constexpr double kChoicePaddingRem = 0.75;
inline constexpr double kChoiceTextRem = 0.75;
inline constexpr double kLinkTitleRem = 1.5;

// A document's area.
inline constexpr double kDocumentPaddingRem = 1.5;
inline constexpr double kDocumentGapRem = 1.0;

// The pause after the last change before the typed texts are saved.
inline constexpr int kSaveDelayMs = 450;

}  // namespace tessarine::app::detail_style
