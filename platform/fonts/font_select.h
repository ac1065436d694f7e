// Selecting a font spec's font into the current device context. The first selection after a port switch keeps the
// context's own font, which deselecting puts back; a font spec counts one selection while it is the context's font,
// so the font cache never deletes it meanwhile. A selection that fails leaves the context's font and every
// count as they were.
#pragma once

struct FontSpec;
struct HostFont;

// With a font spec: its font (made again when needed) into the current context. Null: the context's own font back.
void FontSelect(FontSpec* spec);

// A native control that draws with a font spec's font holds it as one selection, so that the cache never
// deletes it meanwhile: the font (made when needed), or null when it cannot be made (nothing is then held).
HostFont* FontSpecHoldForNative(FontSpec* spec);
void FontSpecReleaseForNative(FontSpec* spec);
