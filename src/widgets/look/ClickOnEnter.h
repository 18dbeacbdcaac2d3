#pragma once
// Return and the keypad's Enter press a focused push button, as Space does
// and as most desktops have it.

class QAbstractButton;

namespace nevik {

// From now on Return or Enter, while `button` has the focus, clicks it once
// per key press (a held key repeats nothing) and goes no further. The click
// is the button's own, so whatever guards a click guards the key too.
void ClickOnEnter(QAbstractButton *button);

} // namespace nevik
