#pragma once

class QLayout;

namespace tivora {

// Empties `layout`: its items go at once (nested layouts emptied the same way), its widgets are hidden
// now and deleted on a later turn of the event loop. Screens rebuild their content from a click on a row or
// chip of that content, and the clicked widget is still in its event handler when the rebuild runs.
void clearLayoutLater(QLayout* layout);

} // namespace tivora
