// The anchor of the precompiled headers that the Qt test programs share (Qt's, the standard
// library's and GoogleTest's); it holds no code of its own.
