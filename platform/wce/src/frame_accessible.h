// What a screen reader is told about a frame: the role its window plays (a dialog, or an
// alert whose description is its text), where Qt would report a bare filler.
#pragma once

namespace wce
{

// Makes Qt's accessibility ask the window core for frames first; once is enough.
void installFrameAccessibility();

} // namespace wce
