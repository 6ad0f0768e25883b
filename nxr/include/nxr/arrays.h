// Heap vectors and 2D/3D arrays made and released by the library. Every
// element starts at zero. A 2D array is a table of row pointers with rows
// allocated one by one; a 3D array is a table of such tables. Creation
// returns null with status 5 when memory runs out (or a count is negative);
// releases take the counts used at creation and report 25 for a null array.
#pragma once

#include "nxr/types.h"

// ---- vectors ----------------------------------------------------------------
NXR_API int* NXR_CreateIntVector(int n, int* status);
NXR_API BOOL* NXR_CreateBOOLVector(int n, int* status);
NXR_API float* NXR_CreateFloatVector(int n, int* status);
NXR_API unsigned char* NXR_CreateUnsignedCharVector(int n, int* status);
NXR_API BYTE* NXR_CreateBYTEVector(int n, int* status);
NXR_API char* NXR_CreateCharVector(int n, int* status);
NXR_API double* NXR_CreateDoubleVector(int n, int* status);
NXR_API WORD* NXR_CreateWORDVector(int n, int* status);
NXR_API NXR_POINT_2Df* NXR_CreateNXR_POINT_2DfVector(int n, int* status);
NXR_API NXR_POINT_2Di* NXR_CreateNXR_POINT_2DiVector(int n, int* status);
NXR_API NXR_POINT_2Dd* NXR_CreateNXR_POINT_2DdVector(int n, int* status);

NXR_API int NXR_DestroyWORDVector(WORD* vector, int* status);
NXR_API int NXR_DestroyBOOLVector(BOOL* vector, int* status);
NXR_API int NXR_DestroyBYTEVector(BYTE* vector, int* status);
NXR_API int NXR_DestroyCharVector(char* vector, int* status);
NXR_API int NXR_DestroyDoubleVector(double* vector, int* status);
NXR_API int NXR_DestroyFloatVector(float* vector, int* status);
NXR_API int NXR_DestroyIntVector(int* vector, int* status);
NXR_API int NXR_DestroyUnsignedCharVector(unsigned char* vector, int* status);
NXR_API int NXR_DestroyNXR_POINT_2DdVector(NXR_POINT_2Dd* vector, int* status);
NXR_API int NXR_DestroyNXR_POINT_2DfVector(NXR_POINT_2Df* vector, int* status);
NXR_API int NXR_DestroyNXR_POINT_2DiVector(NXR_POINT_2Di* vector, int* status);

// ---- 2D arrays: array[row][column] -----------------------------------------
NXR_API char** NXR_CreateCharArray(int rows, int columns, int* status);
NXR_API BYTE** NXR_CreateBYTEArray(int rows, int columns, int* status);
NXR_API unsigned char** NXR_CreateUnsignedCharArray(int rows, int columns, int* status);
NXR_API int** NXR_CreateIntArray(int rows, int columns, int* status);
NXR_API float** NXR_CreateFloatArray(int rows, int columns, int* status);
NXR_API double** NXR_CreateDoubleArray(int rows, int columns, int* status);

NXR_API int NXR_DestroyUnsignedCharArray(unsigned char** array, int rows, int* status);
NXR_API int NXR_DestroyBYTEArray(BYTE** array, int rows, int* status);
NXR_API int NXR_DestroyCharArray(char** array, int rows, int* status);
NXR_API int NXR_DestroyDoubleArray(double** array, int rows, int* status);
NXR_API int NXR_DestroyFloatArray(float** array, int rows, int* status);
NXR_API int NXR_DestroyIntArray(int** array, int rows, int* status);

// ---- 3D arrays: array[i][j][k] for a x b x c --------------------------------
NXR_API unsigned char*** NXR_Create3DUnsignedCharArray(int a, int b, int c, int* status);
NXR_API BYTE*** NXR_Create3DBYTEArray(int a, int b, int c, int* status);
NXR_API char*** NXR_Create3DCharArray(int a, int b, int c, int* status);
NXR_API int*** NXR_Create3DIntArray(int a, int b, int c, int* status);
NXR_API float*** NXR_Create3DFloatArray(int a, int b, int c, int* status);
NXR_API double*** NXR_Create3DDoubleArray(int a, int b, int c, int* status);

NXR_API int NXR_Destroy3DUnsignedCharArray(unsigned char*** array, int a, int b, int* status);
NXR_API int NXR_Destroy3DBYTEArray(BYTE*** array, int a, int b, int* status);
NXR_API int NXR_Destroy3DCharArray(char*** array, int a, int b, int* status);
NXR_API int NXR_Destroy3DDoubleArray(double*** array, int a, int b, int* status);
NXR_API int NXR_Destroy3DFloatArray(float*** array, int a, int b, int* status);
NXR_API int NXR_Destroy3DIntArray(int*** array, int a, int b, int* status);
