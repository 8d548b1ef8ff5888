#pragma once
// Readable names for the indexes of the text tables. The numbers are the contract with every
// table: never renumber, never reorder.

#include <cstddef>
#include <cstdint>

namespace tessarine::app {

inline constexpr std::size_t kTextCount = 307;

enum class TextId : std::uint16_t {
  // Menu titles and menu entries.
  MenuFile = 0,               // File
  MenuEdit = 1,               // Edit
  MenuFormat = 2,             // Format
  MenuView = 3,               // View
  MenuWindow = 4,             // Window
  MenuHelp = 5,               // Help
  AboutApp = 6,               // About Tessarine
  SettingsMenu = 7,           // Settings…
  Services = 8,               // Services
  HideApp = 9,                // Hide Tessarine
  HideOthers = 10,            // Hide Others
  ShowAll = 11,               // Show All
  QuitApp = 12,               // Quit Tessarine
  NewBoard = 13,              // New Board
  NewNote = 14,               // New Note
  AddLink = 15,               // Add Link
  AddImages = 16,             // Add Images
  AddLinkMenu = 17,           // Add Link…
  AddImagesMenu = 18,         // Add Images…
  ImportMenu = 19,            // Import…
  ImportTessarine1Menu = 20,  // Import from Tessarine 1…
  ExportBoardMenu = 21,       // Export Board…
  ExportLibraryMenu = 22,     // Export Library…
  ExportSheetPdfMenu = 23,    // Export Sheet as PDF…
  ExportSheetPngMenu = 24,    // Export Sheet as PNG…
  CloseWindow = 25,           // Close Window
  Undo = 26,                  // Undo
  Redo = 27,                  // Redo
  Cut = 28,                   // Cut
  Copy = 29,                  // Copy
  Paste = 30,                 // Paste
  SelectAll = 31,             // Select All
  MoveToTrash = 32,           // Move to Trash
  Find = 33,                  // Find
  Bold = 34,                  // Bold
  Italic = 35,                // Italic
  Strikethrough = 36,         // Strikethrough
  InlineCode = 37,            // Inline Code
  Link = 38,                  // Link
  Heading = 39,               // Heading
  Heading1 = 40,              // Heading 1
  Heading2 = 41,              // Heading 2
  Heading3 = 42,              // Heading 3
  List = 43,                  // List
  BulletedList = 44,          // Bulleted List
  NumberedList = 45,          // Numbered List
  Checklist = 46,             // Checklist
  Quote = 47,                 // Quote
  CodeBlock = 48,             // Code Block
  Divider = 49,               // Divider
  Boards = 50,                // Boards
  AllItems = 51,              // All Items
  Trash = 52,                 // Trash
  CanvasOrRows = 53,          // Free Canvas / Rows
  LargerThumbnails = 54,      // Larger Thumbnails
  SmallerThumbnails = 55,     // Smaller Thumbnails
  Minimize = 56,              // Minimize
  Zoom = 57,                  // Zoom
  AppHelp = 58,               // Tessarine Help

  // Labels shared by many views.
  Cancel = 59,         // Cancel
  Create = 60,         // Create
  Rename = 61,         // Rename
  Save = 62,           // Save
  Add = 63,            // Add
  Done = 64,           // Done
  Open = 65,           // Open
  Restore = 66,        // Restore
  Back = 67,           // Back
  Close = 68,          // Close
  Previous = 69,       // Previous
  Next = 70,           // Next
  EditButton = 71,     // Edit
  PreviewButton = 72,  // Preview
  Search = 73,         // Search
  ImportButton = 74,   // Import
  ExportButton = 75,   // Export…
  RenameButton = 76,   // Rename…

  // Board, link and tag dialogs.
  BoardName = 77,       // Board name
  RenameBoard = 78,     // Rename Board
  BoardEmoji = 79,      // Board Emoji
  BoardEmojiHint = 80,  // Type or pick an emoji ({keys}); leave empty to remove
  NotAWebAddress = 81,  // That does not look like a web address.
  NewTag = 82,          // New Tag
  NewTagMenu = 83,      // New Tag…
  AddTagMenu = 84,      // Add Tag…
  TagName = 85,         // Tag name
  RenameTag = 86,       // Rename Tag

  // The settings dialog.
  Settings = 87,           // Settings
  Library = 88,            // Library
  LibraryIsLocal = 89,     // Stored in the app's own folder on this computer.
  LibrarySyncHint = 90,    // To use the same library on several computers, move it int…
  MoveOrOpenLibrary = 91,  // Move or Open Library…
  ShowInFinder = 92,       // Show in File Manager
  ShowInFolder = 93,       // Show in Folder
  UseLocalLibrary = 94,    // Use Local Library
  ImportAndBackup = 95,    // Import & Backup
  ImportBackupHint = 96,   // Tessarine boards and backups (.moodboard, .tessarinelib) …
  Appearance = 97,         // Appearance
  AppearanceSystem = 98,   // System
  AppearanceLight = 99,    // Light
  AppearanceDark = 100,    // Dark
  Language = 101,          // Language
  SameAsSystem = 102,      // Same as System
  PrivacyNote = 103,       // No accounts, no tracking: everything stays in your librar…
  VersionV = 104,          // Version {v}

  // Boards home, board header, canvas, trash, cards and the detail view.
  Starred = 105,                // Starred
  AllBoards = 106,              // All
  Matching = 107,               // Matching
  Star = 108,                   // Star
  Unstar = 109,                 // Unstar
  NoBoardsMatch = 110,          // No boards match
  TryAnotherName = 111,         // Try another name.
  WelcomeTitle = 112,           // Welcome to Tessarine
  WelcomeHint = 113,            // Collect images, links and notes into boards. Drop files a…
  ImportFromTessarine = 114,    // Import from Tessarine…
  SetEmoji = 115,               // Set Emoji…
  BoardLabel = 116,             // Board
  KindInBoard = 117,            // {kind} in {board}
  DetailDeletedWhen = 118,      // {detail} · deleted {when}
  DeleteNow = 119,              // Delete Now
  DeletedAfterDays = 120,       // Deleted for good after {n} days
  EmptyTrash = 121,             // Empty Trash
  EmptyTrashQuestion = 122,     // Empty the Trash?
  EmptyTrashWarning = 123,      // Everything in the Trash will be deleted permanently. This…
  TrashIsEmpty = 124,           // The Trash is empty.
  Rows = 125,                   // Rows
  CanvasHint = 126,             // Free canvas: place and resize items by hand
  TidyUp = 127,                 // Tidy Up
  TidyUpHint = 128,             // Arrange everything in rows again
  FitHint = 129,                // Fit the board in the window
  FitToWindow = 130,            // Fit to Window
  Smaller = 131,                // Smaller
  Larger = 132,                 // Larger
  Untagged = 133,               // Untagged
  TagLabel = 134,               // Tag
  Tags = 135,                   // Tags
  Colour = 136,                 // Colour
  Colours = 137,                // Colours
  DeleteTag = 138,              // Delete Tag
  NothingMatches = 139,         // Nothing matches
  NothingMatchesHint = 140,     // Try another search or clear the filters.
  FirstBoardTitle = 141,        // Start your first board
  FirstBoardHint = 142,         // Boards collect images, links and notes. Drop files here o…
  BoardIsEmpty = 143,           // This board is empty
  BoardIsEmptyHint = 144,       // Drop images, links or text here, or paste with {key}.
  EmptyNote = 145,              // Empty note
  OpenInBrowser = 146,          // Open in Browser
  CopyLink = 147,               // Copy Link
  UsePreviewImage = 148,        // Use Preview Image
  UsePageScreenshot = 149,      // Use Page Screenshot
  ShowOriginalInFinder = 150,   // Show Original in File Manager
  ShowOriginalInFolder = 151,   // Show Original in Folder
  Duplicate = 152,              // Duplicate
  MoveToBoard = 153,            // Move to Board
  Title = 154,                  // Title
  Description = 155,            // Description
  Notes = 156,                  // Notes
  WriteInMarkdown = 157,        // Write in Markdown…
  OpenInPreview = 158,          // Open in Default App
  OpenAllPagesInPreview = 159,  // Open All {n} Pages in Default App
  DocumentNoPreview = 160,      // This document cannot be previewed.
  FileMissing = 161,            // The file is missing.
  ImageNoDisplay = 162,         // This image cannot be displayed.
  ImageFileMissing = 163,       // The image file is missing.
  EditNote = 164,               // Edit Note
  CopyText = 165,               // Copy Text
  PreviewImage = 166,           // Preview image
  PageScreenshot = 167,         // Page screenshot
  Working = 168,                // Working…
  CopiedCode = 169,             // Copied {code}
  Added = 170,                  // Added
  Edited = 171,                 // Edited
  FileLabel = 172,              // File
  Size = 173,                   // Size
  OpenOriginal = 174,           // Open Original
  IOfN = 175,                   // {i} of {n}

  // Age texts and the date template.
  JustNow = 176,       // Just now
  MinutesAgo = 177,    // {n} min ago
  HoursAgo = 178,      // {n} h ago
  Yesterday = 179,     // Yesterday
  DateTemplate = 180,  // {d} {month} {y}

  // Item kinds.
  KindImage = 181,     // Image
  KindNote = 182,      // Note
  KindBookmark = 183,  // Bookmark
  KindDocument = 184,  // Document
  UntitledNote = 185,  // Untitled note

  // Sort orders (title sorting uses Title).
  SortManual = 186,  // Manual
  SortNewest = 187,  // Newest first
  SortOldest = 188,  // Oldest first
  SortKind = 189,    // Kind

  // Colour families, in ColorFamily order.
  ColorRed = 190,     // Red
  ColorOrange = 191,  // Orange
  ColorYellow = 192,  // Yellow
  ColorGreen = 193,   // Green
  ColorTeal = 194,    // Teal
  ColorBlue = 195,    // Blue
  ColorPurple = 196,  // Purple
  ColorPink = 197,    // Pink
  ColorBrown = 198,   // Brown
  ColorBlack = 199,   // Black
  ColorGray = 200,    // Gray
  ColorWhite = 201,   // White

  // Undo and redo notices and undo labels.
  UndidWhat = 202,          // Undid: {what}
  RedidWhat = 203,          // Redid: {what}
  LabelChangeLayout = 204,  // Change Layout
  LabelMove = 205,          // Move
  LabelResize = 206,        // Resize
  LabelChange = 207,        // Change
  LabelDeleteBoard = 208,   // Delete Board
  LabelReorder = 209,       // Reorder

  // Notices of background work, pasting, moving, importing and exporting.
  ScreenshotStays = 210,      // This page has no preview image, so the screenshot stays.
  ScreenshotFailed = 211,     // Could not take a screenshot of that page.
  TakingScreenshot = 212,     // Taking a screenshot of the page…
  LibraryOpenFailed = 213,    // Could not open the library at {path}. Using the default l…
  Inbox = 214,                // Inbox
  SkippedWhat = 215,          // Skipped {what}
  PasteFailed = 216,          // Could not paste: {error}
  ImportLibrary = 217,        // Import Library
  UseThisFolder = 218,        // Use This Folder
  MovedToTrashUndo = 219,     // Moved to Trash. {key} to undo
  MovedWhatToBoard = 220,     // Moved {what} to {board}
  UntitledBoard = 221,        // Untitled Board
  TitleMovedToTrash = 222,    // “{title}” moved to Trash
  ImportingName = 223,        // Importing {name}…
  NoTessarine1Library = 224,  // That folder has no Tessarine 1 library. Choose the folder…
  ImportingTessarine1 = 225,  // Importing Tessarine 1 library…
  ImportedBoardsItems = 226,  // Imported {boards} with {items}
  ImportFailed = 227,         // Import failed: {error}
  OpenBoardToExport = 228,    // Open a board to export it.
  ExportedTitle = 229,        // Exported “{title}”
  ExportFailed = 230,         // Export failed: {error}
  Copied = 231,               // Copied
  OpenBoardForSheet = 232,    // Open a board with items to export a sheet.
  ExportingSheet = 233,       // Exporting sheet…
  LibraryCopyFailed = 234,    // Could not copy the library: {error}
  LibraryCopied = 235,        // Library copied to {new}. The old copy at {old} was kept; …
  LibraryOpenedAt = 236,      // Opened the library at {path}

  // Plural triples: name the first form and pass it to plural(); the two after it are its other
  // forms.
  NItems = 237,              // {n} item
  NBoards = 240,             // {n} board
  NMatches = 243,            // {n} match for “{q}”
  NPages = 246,              // {n} page
  ReadingColours = 249,      // Reading colours… {n} image left
  NDaysAgo = 252,            // {n} day ago
  CopyNItems = 255,          // Copy {n} Item
  MoveNItemsToTrash = 258,   // Move {n} Item to Trash
  MovedNItemsToTrash = 261,  // Moved {n} item to Trash. {key} to undo
  SkippedNItems = 264,       // Skipped {n} item. {first}
  CopiedNItems = 267,        // Copied {n} item
  ExportedNBoards = 270,     // Exported {n} board
  NEntriesFailed = 273,      // {n} entry could not be imported. First: {first}

  // Long month names.
  January = 276,    // January
  February = 277,   // February
  March = 278,      // March
  April = 279,      // April
  May = 280,        // May
  June = 281,       // June
  July = 282,       // July
  August = 283,     // August
  September = 284,  // September
  October = 285,    // October
  November = 286,   // November
  December = 287,   // December

  // Short month names.
  ShortJan = 288,  // Jan
  ShortFeb = 289,  // Feb
  ShortMar = 290,  // Mar
  ShortApr = 291,  // Apr
  ShortMay = 292,  // May
  ShortJun = 293,  // Jun
  ShortJul = 294,  // Jul
  ShortAug = 295,  // Aug
  ShortSep = 296,  // Sep
  ShortOct = 297,  // Oct
  ShortNov = 298,  // Nov
  ShortDec = 299,  // Dec

  // Typed text kept when its item changed or went elsewhere, and quitting with unsaved text.
  KeptOtherVersion = 300,  // “{title}” was also changed elsewhere. Your text was saved; the other
                           // version is kept as “{name}”.
  KeptDeletedItem =
      301,  // “{title}” was deleted elsewhere while you were typing. It was kept with your text.
  SavedAsNewNote = 302,  // The board of “{title}” was deleted elsewhere while you were typing. Your
                         // text was saved as a new note on “{board}”.
  UnsavedTextTitle = 303,  // “{title}” could not be saved
  UnsavedTextMessage =
      304,  // What you typed has not been written to disk: {error}. If you quit now, it is lost.
  TryAgain = 305,    // Try Again
  QuitAnyway = 306,  // Quit Anyway
};

// Short name for call sites: ui_text(T::NewBoard), plural(T::NItems, n).
using T = TextId;

inline constexpr std::size_t index_of(TextId id) { return static_cast<std::size_t>(id); }

}  // namespace tessarine::app
