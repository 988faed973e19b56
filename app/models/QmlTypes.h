#pragma once
// Makes the model types known to QML under "Relikto.Models" 1.0 (none can be created
// from QML; the entry hands the instances over).
namespace relikto {

void registerModelTypes();

}  // namespace relikto
