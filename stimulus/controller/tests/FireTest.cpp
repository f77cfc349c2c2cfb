#include "stimulus/controller/tests/RavelinTestKit.h"
