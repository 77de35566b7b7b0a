// document files tests come next
