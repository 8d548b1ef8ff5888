// Application library anchor.
