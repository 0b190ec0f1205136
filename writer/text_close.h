// The close of the document's text before a save (writer/text_close.cpp).
#ifndef TXIO_WRITER_TEXT_CLOSE_H
#define TXIO_WRITER_TEXT_CLOSE_H

#include "model/document_model.h"

namespace txio {

// Ends the text box, tables, note and comment the host left open, closes the stories (an empty main text gets
// its paragraph, a text that ends with a table the paragraph after it, trailing properties go: see
// DocumentModel::FinishStories) and appends the picture bullets of the lists in use to the main text.
// Runs once, before the first step of the save. TXIO_E_LIMIT when the characters it adds do not all fit in
// the text: the save then fails with it rather than drop what the host built; S_OK otherwise.
HRESULT CloseTextForSave(DocumentModel& model);

}  // namespace txio

#endif
