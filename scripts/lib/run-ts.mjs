// node scripts/lib/run-ts.mjs <module.ts> [arguments…]: runs a TypeScript module of
// the project (such as one built on the whole-program test support) through Vite's
// module runner; the module reads its arguments from process.argv.slice(3).
import { resolve } from "node:path";
import { createServer, createServerModuleRunner } from "vite";

const root = resolve(import.meta.dirname, "../..");
const server = await createServer({
  root,
  configFile: false,
  logLevel: "silent",
  appType: "custom",
  // No watcher: it would walk the whole checkout, build folders included.
  server: { middlewareMode: true, hmr: false, ws: false, watch: null },
});
const runner = createServerModuleRunner(server.environments.ssr, { hmr: false });
try {
  await runner.import(resolve(process.argv[2]));
} catch (error) {
  console.error(error instanceof Error ? error.message : error);
  process.exitCode = 1;
} finally {
  await runner.close();
  await server.close();
}
