#pragma once

namespace quillory::fw {

// Prepares this process for Qt WebEngine: must run before the QApplication exists.
void prepare_engine();

}  // namespace quillory::fw
