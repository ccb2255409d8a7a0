#pragma once
// Text fields that open the On-Screen Keyboard when they take the focus, on a Windows tablet whose
// fields the system does not recognise. Without the keyboard or a touch screen the field is left alone.
//
// User-interface thread only.

class QWidget;

namespace kx {

// True when the field was bound.
bool bind_field(QWidget& field);

}  // namespace kx
