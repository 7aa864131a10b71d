// Placeholder until the house-ad client lands: no ads are ever served.
#include "local_ads.h"

namespace bw {

std::unique_ptr<AdClient> CreateLocalAdClient(Assets&, const LocalAdOptions&) { return nullptr; }

}  // namespace bw
