/* SPDX-License-Identifier: MIT */
/* The C caller's checks, linked through an import library made from wintext.def alone. */
int ConsumerFromC(void);

int main(void) { return ConsumerFromC(); }
