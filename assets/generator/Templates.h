#pragma once
// Skeleton templates (assets/skeletons/templates/*.json): one skeleton written once with
// "$key" placeholders and a list of instances, each naming a skeleton and the values of its
// keys. Used where many skeletons share bones, slots and animation and differ in a few parts.
#include <string>
#include <utility>
#include <vector>

#include "assets/generator/Source.h"

namespace assetgen {

// Each instance as a skeleton source of its own: (name, file). A string "$key" anywhere in
// the template is replaced by the instance's value for key; inside an array, an array value
// is spliced in place. Unknown keys, keys an instance leaves unused and duplicate names fail.
std::vector<std::pair<std::string, SourceFile>> expandSkeletonTemplate(const SourceFile& file);

}  // namespace assetgen
