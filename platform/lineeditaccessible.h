#pragma once

// Gives every single-line edit of the program the accessible form screen readers can read aloud.
// Qt 6.4's own reports an empty text-attribute run at every offset, and Orca, which splits the
// line it speaks along those runs, then says a field's name and never its content.
void InstallLineEditAccessible();
