// Resource ids of Meniscus.scr. The numbers are fixed; the code uses the names.
#pragma once

#define IDI_MENISCUS 100
