#include "appdoor/application.h"

namespace appdoor {

Application Answers;

}  // namespace appdoor
