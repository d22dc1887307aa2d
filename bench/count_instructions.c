/* A plugin for qemu-user that counts the guest instructions a run executes,
 * for the benchmark's arm64 rows, where valgrind does not run:
 *
 *   qemu-aarch64 -plugin build/libcount_instructions.so[,out=FILE] PROGRAM...
 *
 * At exit it writes "instructions N" to FILE, or to standard error without
 * one (qemu's own log shows only with -d plugin). Each translated block
 * adds its instruction count to the total inline, as it starts, so the
 * count is exact for a block run to its end: only a block left by a fault
 * or a signal counts the rest of its instructions too. The one counter
 * serves a program of one thread, which stalvik is.
 *
 * qemu's plugin interface is a C ABI, here its version 1 as qemu 7.2 takes
 * it; Debian ships no header for it, so the few calls used here are
 * declared as that ABI states them. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define EXPORTED __attribute__((visibility("default")))

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
/* What qemu says of itself at install; nothing in it is needed here. */
struct qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*tb_trans_callback)(qemu_plugin_id_t, struct qemu_plugin_tb*);
typedef void (*exit_callback)(qemu_plugin_id_t, void*);
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t, tb_trans_callback);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb*, enum qemu_plugin_op, void*,
                                              uint64_t);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb*);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t, exit_callback, void*);

EXPORTED int qemu_plugin_version = 1;

static uint64_t executed;
static char out_path[4096];

static void on_translation(qemu_plugin_id_t id, struct qemu_plugin_tb* block) {
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(block, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(block));
}

static void write_count(qemu_plugin_id_t id, void* unused) {
    char line[64];
    (void)id;
    (void)unused;
    snprintf(line, sizeof line, "instructions %llu\n", (unsigned long long)executed);
    FILE* out = out_path[0] == '\0' ? stderr : fopen(out_path, "w");
    int written = out != NULL && fputs(line, out) != EOF;
    if (out != NULL && out != stderr && fclose(out) != 0) written = 0;
    if (!written)
        fprintf(stderr, "count_instructions: the count could not be written to %s\n", out_path);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const struct qemu_info_t* info, int argc,
                                 char** argv) {
    (void)info;
    for (int i = 0; i < argc; i++) {
        if (strncmp(argv[i], "out=", 4) != 0 || strlen(argv[i] + 4) >= sizeof out_path) {
            fprintf(stderr, "count_instructions: takes only out=FILE, not %s\n", argv[i]);
            return 1;
        }
        strcpy(out_path, argv[i] + 4);
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translation);
    qemu_plugin_register_atexit_cb(id, write_count, NULL);
    return 0;
}
