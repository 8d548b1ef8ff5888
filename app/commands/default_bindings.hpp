#pragma once
// The key bindings the application adds at start-up, and the editing keys that the component
// kit's text inputs keep for themselves.

#include <vector>

#include "commands/keymap.hpp"

namespace tessarine::app {

// The key-context identifiers of the application's elements.
inline constexpr const char* kContextWorkspace = "Workspace";
inline constexpr const char* kContextGrid = "Grid";
inline constexpr const char* kContextDetail = "Detail";
inline constexpr const char* kContextNoteEditor = "NoteEditor";
// Declared by every text input on itself.
inline constexpr const char* kContextTextInput = "TextInput";

// The application's 51 bindings, in the order they are added.
std::vector<KeyBinding> app_key_bindings();

// The text inputs' own editing keys (context "TextInput", no command). Added when the kit is
// initialised, before the application's bindings, so that an application binding declared by
// the input itself (the note editor's format keys) still wins at the same depth.
std::vector<KeyBinding> input_key_bindings();

}  // namespace tessarine::app
