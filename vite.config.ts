import { readFileSync } from "node:fs";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The shell's build passes its settings through the environment; a plain
// `vite build` or `vitest` falls back to the configuration's defaults.
const appConfig = JSON.parse(readFileSync(new URL("./shell/config/app.json", import.meta.url), "utf8"));
const serviceOrigin = process.env.QUILLORY_SERVICE_ORIGIN ?? appConfig.serviceOrigin;

export default defineConfig({
  plugins: [react()],
  define: {
    __SERVICE_ORIGIN__: JSON.stringify(serviceOrigin),
  },
  server: { port: 1420, strictPort: true },
  build: {
    // The program's webview is Qt WebEngine's Chromium 102: no newer syntax, such as media query ranges.
    target: "chrome102",
    outDir: process.env.QUILLORY_PAGE_DIR ?? "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  test: {
    include: ["web/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    // Dates and times read the same on every machine.
    env: { TZ: "UTC" },
  },
});
