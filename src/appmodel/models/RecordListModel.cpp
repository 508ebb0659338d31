#include "models/RecordListModel.h"
