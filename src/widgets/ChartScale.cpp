#include "ChartScale.h"
