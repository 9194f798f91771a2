#include "kimlikformmodu.h"

int KimlikFormModu = -1;
